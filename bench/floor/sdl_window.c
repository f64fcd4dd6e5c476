/* The floor of the library the editors' window is made with: the least an SDL program
 * can do to show the same picture in a window of the same size. SDL's start-up on X,
 * a window with the editor's hints (its surface, not OpenGL), the picture copied into
 * the window's surface and shown once, then events until it is ended. What the editor
 * takes beyond this is its own; what this takes beyond the bare Xlib floor is SDL's.
 *
 *   bench_sdl_floor WIDTH HEIGHT PICTURE
 *     PICTURE: WIDTH x HEIGHT pixels of 4 bytes each, in the order of a 24-bit X screen. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: bench_sdl_floor WIDTH HEIGHT PICTURE\n");
    return 2;
  }
  const int width = atoi(argv[1]), height = atoi(argv[2]);
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bench_sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
  if (!surface || surface->format->BytesPerPixel != 4) {
    fprintf(stderr, "bench_sdl_floor: no window surface of 4 bytes a pixel\n");
    return 1;
  }
  FILE* picture = fopen(argv[3], "rb");
  SDL_LockSurface(surface);
  int read = picture != NULL;
  for (int y = 0; read && y < height; ++y)
    read = fread((char*)surface->pixels + (size_t)y * surface->pitch, 4, (size_t)width, picture) == (size_t)width;
  SDL_UnlockSurface(surface);
  if (!read) {
    fprintf(stderr, "bench_sdl_floor: cannot read %s\n", argv[3]);
    return 1;
  }
  fclose(picture);
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
  }
  SDL_Quit();
  return 0;
}

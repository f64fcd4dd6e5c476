/* The floor under the window's first frame: the least a program can do to show the same
 * picture in a window of the same size. It maps a plain window, reads the picture (already
 * drawn and scaled, as the screen shows it) while the server maps it, waits for the first
 * Expose and puts the picture once, through shared memory where the server offers it (as
 * SDL does), then waits to be ended. No toolkit, no input method, no renderer.
 *
 *   bench_xlib_floor WIDTH HEIGHT PICTURE
 *     PICTURE: WIDTH x HEIGHT pixels of 4 bytes each, in the order of a 24-bit X screen. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: bench_xlib_floor WIDTH HEIGHT PICTURE\n");
    return 2;
  }
  const unsigned width = (unsigned)atoi(argv[1]), height = (unsigned)atoi(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "bench_xlib_floor: no X display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XFlush(display);

  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  XShmSegmentInfo shm = {0};
  const int shared = XShmQueryExtension(display);
  XImage* image = shared ? XShmCreateImage(display, visual, depth, ZPixmap, NULL, &shm, width, height)
                         : XCreateImage(display, visual, depth, ZPixmap, 0, NULL, width, height, 32, 0);
  if (!image || image->bits_per_pixel != 32) {
    fprintf(stderr, "bench_xlib_floor: needs a 24-bit screen\n");
    return 1;
  }
  const size_t bytes = (size_t)image->bytes_per_line * height;
  if (shared) {
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(display, &shm);
    shmctl(shm.shmid, IPC_RMID, NULL);
  } else {
    image->data = malloc(bytes);
  }
  FILE* picture = fopen(argv[3], "rb");
  if (!picture || fread(image->data, 1, bytes, picture) != bytes) {
    fprintf(stderr, "bench_xlib_floor: cannot read %s\n", argv[3]);
    return 1;
  }
  fclose(picture);

  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != Expose);
  GC gc = DefaultGC(display, screen);
  if (shared)
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, width, height, False);
  else
    XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
  XSync(display, False);
  for (;;) pause();
}

/* The floor under `tarnmap render`: the least a program can do to write the same picture.
 * It reads the picture's packed rows and palette, already drawn, and writes them as a
 * 4-bit (or 2-bit) palette PNG through libpng with the settings tarnmap's writer uses
 * (zlib level 1, no row filter, one IDAT chunk), straight into the file: no drawing, no
 * data files to find, no temporary file and no rename.
 *
 *   bench_png_floor WIDTH HEIGHT BIT_DEPTH ROWS PALETTE OUT
 *     ROWS: HEIGHT rows of packed pixels, no filter byte; PALETTE: 3 bytes a colour. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <zlib.h>

static unsigned char* ReadAll(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  unsigned char* data = NULL;
  size_t used = 0, capacity = 0, got;
  do {
    if (used == capacity) {
      capacity = capacity ? capacity * 2 : 1 << 16;
      unsigned char* grown = realloc(data, capacity);
      if (!grown) break;
      data = grown;
    }
    got = fread(data + used, 1, capacity - used, f);
    used += got;
  } while (got > 0);
  fclose(f);
  *size = used;
  return data;
}

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: bench_png_floor WIDTH HEIGHT BIT_DEPTH ROWS PALETTE OUT\n");
    return 2;
  }
  const png_uint_32 width = (png_uint_32)atol(argv[1]), height = (png_uint_32)atol(argv[2]);
  const int depth = atoi(argv[3]);
  const size_t rowBytes = ((size_t)width * depth + 7) / 8;
  size_t rowsSize = 0, paletteSize = 0;
  unsigned char* rows = ReadAll(argv[4], &rowsSize);
  unsigned char* palette = ReadAll(argv[5], &paletteSize);
  if (!rows || !palette || rowsSize != rowBytes * height || paletteSize % 3 || paletteSize / 3 > 256) {
    fprintf(stderr, "bench_png_floor: cannot read the rows or the palette\n");
    return 1;
  }
  FILE* out = fopen(argv[6], "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  if (!out || !info || setjmp(png_jmpbuf(png))) {
    fprintf(stderr, "bench_png_floor: cannot write %s\n", argv[6]);
    return 1;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, (png_colorp)palette, (int)(paletteSize / 3));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_mem_level(png, 9);
  png_set_compression_buffer_size(png, 1 << 16);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rows + y * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (fclose(out) != 0) return 1;
  free(rows);
  free(palette);
  return 0;
}

// EGA one-step scroll, after ViewOrigin has moved by (dx, dy) (exactly one of them +1
// or -1): the viewport's picture moves by one cell inside the page and only the cells of
// the exposed edge that really change are drawn. The caller takes the cursor box off
// before (it must not travel with the picture) and puts it back after.
#pragma once

void ShiftViewport(int dx, int dy);

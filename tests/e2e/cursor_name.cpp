// Prints the name of the pointer's cursor now ("hand2", "left_ptr" ...), for checks of which
// cursor the game asks for.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cursor_name: cannot open the display\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 1;
  std::printf("%s\n", image->name ? image->name : "");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}

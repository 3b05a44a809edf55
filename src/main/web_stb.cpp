// The browser build compiles the stb functions the window front end calls (the desktop links
// Debian's libstb).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#pragma once
// The stb headers are written for C: compiled with our warnings they would drown the build. A
// file that includes one brackets it with these, after choosing its implementation macros:
//
//   #define STB_IMAGE_WRITE_IMPLEMENTATION
//   #define STB_IMAGE_WRITE_STATIC        // private to this file
//   ENGINE_STB_BEGIN
//   #include <stb_image_write.h>
//   ENGINE_STB_END
#if defined(__GNUC__)
#define ENGINE_STB_BEGIN                                          \
    _Pragma("GCC diagnostic push")                                   \
    _Pragma("GCC diagnostic ignored \"-Wold-style-cast\"")           \
    _Pragma("GCC diagnostic ignored \"-Wcast-align\"")               \
    _Pragma("GCC diagnostic ignored \"-Wshadow\"")                   \
    _Pragma("GCC diagnostic ignored \"-Wunused-function\"")          \
    _Pragma("GCC diagnostic ignored \"-Wsign-compare\"")             \
    _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"") \
    _Pragma("GCC diagnostic ignored \"-Wimplicit-fallthrough\"")
#define ENGINE_STB_END _Pragma("GCC diagnostic pop")
#else
#define ENGINE_STB_BEGIN
#define ENGINE_STB_END
#endif

// Included before an X extension's header that needs Xlib's names which another header of the
// same batch may have taken back after including Xlib (ForgetXNames.h): Xlib itself is read only
// once. No include guard: each use may need it again.
#ifndef Status
#define Status int
#endif
#ifndef Bool
#define Bool int
#endif

// Included last by a header that needs the X server's headers: files compiled after it in the
// same batch know these words as the framework's (a key press, a status), not as the X server's
// constants. No include guard: each such header ends with it.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status
#undef Success
#undef Always
#undef True
#undef False

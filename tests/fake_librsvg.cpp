// A shared library under librsvg's SONAME that has none of its functions:
// what a program finds on a machine where that name belongs to a broken or
// foreign install. The tests put its folder first on LD_LIBRARY_PATH, so
// that the real programs, linked as they ship, load it in place of
// librsvg.
extern "C" int quor_not_librsvg() { return 0; }

// A library named like SDL's that holds none of its functions: the game finds it first on
// LD_LIBRARY_PATH in the test of a machine whose SDL cannot be used.
extern "C" int entourage_sdl_stand_in() { return 0; }

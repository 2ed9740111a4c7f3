// Game code must not reach the platform: the terminal, signals, threads and SDL belong in
// src/*/terminal/, src/*/sdl/ and src/*/system/ (see HACKING.md).
#error "<sys/ioctl.h> is platform code: it has no place in the game's own library (tavlik_rules)"

// Game code must not reach the platform: files and folders belong in src/*/system/ (see HACKING.md).
#error "<unistd.h> is platform code: it has no place in the game's own library (tavlik_rules)"

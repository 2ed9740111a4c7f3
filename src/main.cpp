// Program entry: being wired up.
int main() { return 0; }

// Grindle: the screen-saver program. Its modes arrive with the host; for now it starts and
// ends cleanly.
int main() {
    return 0;
}

// Defines one global integer, zero-initialised by static storage, and nothing more.
int lx_placeholder_ui;

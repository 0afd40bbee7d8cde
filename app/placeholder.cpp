// A lone global integer, zero-initialised at namespace scope.
int lx_placeholder_app;

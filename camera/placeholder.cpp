// Defines one zero-initialised global int and nothing else here.
int lx_placeholder_cam;

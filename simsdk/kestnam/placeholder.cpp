// Defines a single global int, zero-initialized by static storage, and nothing else.
int lx_placeholder_k;

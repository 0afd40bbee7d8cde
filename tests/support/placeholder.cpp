// Defines one global int with static storage, so it starts at zero.
int lx_placeholder_support;

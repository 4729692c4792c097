// A library with a version resource and no job, from which tests make modules to install.
extern "C" void DoNothing() {}

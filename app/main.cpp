// courier: the runner's entry point.
#include "app/Runner.h"

int main(int argc, char** argv) { return courier::RunMain(argc, argv); }

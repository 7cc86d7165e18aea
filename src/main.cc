#include "driver/driver.h"

int main(int argc, char** argv) { return velc::runDriver(argc, argv); }

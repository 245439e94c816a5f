#pragma once

// Registers every feature's routes in the program's route registry, once; later calls do nothing.
// Runs before the first workspace is built.
void registerRoutes();

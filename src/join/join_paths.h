#pragma once

#include <QString>

// The program that runs join scripts, in the program's folder.
QString scriptInterpreterPath();

#pragma once

#include <QString>

// A temporary folder that only the signed-in user of the computer can read,
// for files the program hands to other applications (a PDF to view).
namespace PrivateTemp {

// The folder's path, created when missing; empty when it cannot be made.
QString folder();

// Removes every file in the folder (the program's copies handed to a viewer);
// files still held open elsewhere stay until a later call.
void clear();

} // namespace PrivateTemp

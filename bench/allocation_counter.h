// Counts every heap allocation made through C++ in the process, by replacing
// the global allocation functions.
#pragma once

long allocationsSoFar();

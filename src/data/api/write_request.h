#pragma once

#include "core/domain/json.h"

#include <QString>

// A write of the back end for a road that sends it itself (the shell's one-at-a-time write, a
// screen's controller): its method, path and body. The feature's commands build it, so every
// screen that performs an operation sends the same request.
struct WriteRequest {
    QString method;
    QString path;
    Json body;
};

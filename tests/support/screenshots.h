#pragma once

#include <QString>

// Folder "screenshots" beside the test program (in the build folder), created on first use.
QString screenshotDirectory();
QString screenshotPath(const QString& name);

/*
 * Builds screenshot paths in a folder beside the test program, creating the folder on each call;
 * mkpath also succeeds when it already exists.
 */
#include "support/screenshots.h"

#include <QCoreApplication>
#include <QDir>

QString screenshotDirectory() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QString screenshotPath(const QString& name) {
    return screenshotDirectory() + QLatin1Char('/') + name;
}

#pragma once

#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>

// The running program, as the update check and the side bar's version line name it.
inline constexpr qint64 kRunningBuild = 12;
inline const QString kRunningVersion = QStringLiteral("1.1.1");

// The platforms the maker publishes builds for.
enum class UpdatePlatform { macos };

// The catalogue id of a platform's build: "tolvenar-macos".
QString updateBuildId(UpdatePlatform platform);

// The catalogue could not be read: no answer, no answer in time, a status other than 200, or a
// body that is not a JSON list.
class UpdateCatalogueFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A newer build on offer.
struct AppUpdate {
    QString version;
    qint64 buildNumber = 0;
    QUrl downloadUri; // always https

    // "Versão <version> (build <buildNumber>)".
    QString label() const;

    // The platform's build with the highest build number, when that number is above the running
    // build and its download address is an https address; nothing otherwise, even when a lower
    // build has a good address. Entries of other ids, and build numbers that are not whole
    // numbers (13.0 is not), are left out.
    static std::optional<AppUpdate> from(const QList<Json>& entries,
                                         qint64 currentBuild = kRunningBuild,
                                         UpdatePlatform platform = UpdatePlatform::macos);
};

// What a check found. `checked` is false when the catalogue could not be read, which says
// nothing about whether the program is up to date.
struct UpdateCheckResult {
    bool checked = false;
    std::optional<AppUpdate> update = std::nullopt;
};

// Reads the catalogue's entries; throws UpdateCatalogueFailure (or any failure) when it cannot.
using UpdateCatalogue = std::function<QCoro::Task<QList<Json>>()>;

class UpdateChecker {
public:
    explicit UpdateChecker(UpdateCatalogue catalogue,
                           UpdatePlatform platform = UpdatePlatform::macos,
                           qint64 currentBuild = kRunningBuild);

    UpdatePlatform platform() const { return m_platform; }
    qint64 currentBuild() const { return m_currentBuild; }

    // Reads the catalogue and chooses the build to offer; never fails.
    QCoro::Task<UpdateCheckResult> check() const;

private:
    UpdateCatalogue m_catalogue;
    UpdatePlatform m_platform;
    qint64 m_currentBuild;
};

/*
 * Turns the download catalogue's JSON entries into at most one update offer, and runs the
 * asynchronous check that produces it. UpdateChecker::check reads the entries through its
 * UpdateCatalogue function and hands them to AppUpdate::from. That function keeps only the
 * platform's id, picks the highest whole build number, and only then checks that build's download
 * address and version text. A catalogue failure of any kind becomes a result with checked false,
 * so the check itself never throws.
 */
#include "features/updates/application/update_check.h"

#include <algorithm>

namespace {

// Parses the member's text form with toLongLong. A null member gives empty text, which fails to
// parse, and so does text such as "13.0".
std::optional<qint64> buildNumberOf(const Json& entry) {
    const Json& value = member(entry, "buildNumber");
    const QString text = value.is_null() ? QString() : textForm(value);
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Only an https address is offered or opened: the installer must come over a verified
// connection, never over plain http or another scheme.
std::optional<QUrl> downloadAddressOf(const Json& entry) {
    const Json& value = member(entry, "downloadUrl");
    const QString text = value.is_null() ? QString() : textForm(value).trimmed();
    // StrictMode turns malformed text into an invalid URL instead of repairing it, so the isValid
    // test below rejects it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

QString updateBuildId(UpdatePlatform platform) {
    switch (platform) {
    case UpdatePlatform::macos:
        return QStringLiteral("tolvenar-macos");
    }
    return {};
}

QString AppUpdate::label() const {
    return QStringLiteral("Versão %1 (build %2)").arg(version).arg(buildNumber);
}

std::optional<AppUpdate> AppUpdate::from(const QList<Json>& entries, qint64 currentBuild,
                                         UpdatePlatform platform) {
    const QString wanted = updateBuildId(platform);
    std::optional<std::pair<qint64, const Json*>> best;
    for (const Json& entry : entries) {
        const QString id = textForm(member(entry, "id"));
        if (!id.startsWith(QLatin1String("tolvenar-"))) {
            continue;
        }
        const std::optional<qint64> build = buildNumberOf(entry);
        if (!build || id != wanted) {
            continue;
        }
        // Of equal build numbers the first listed is offered.
        if (!best || *build > best->first) {
            best = std::make_pair(*build, &entry);
        }
    }
    // The running build or an older one is never offered: with currentBuild 12, a best of 12 gives
    // nothing and a best of 13 gives an offer.
    if (!best || best->first <= currentBuild) {
        return std::nullopt;
    }
    // Only the chosen entry's address is checked. If it is not https, nothing is offered, even
    // when a lower build has a good address.
    const std::optional<QUrl> address = downloadAddressOf(*best->second);
    if (!address) {
        return std::nullopt;
    }
    const Json& version = member(*best->second, "version");
    QString versionText = version.is_null() ? QString() : textForm(version).trimmed();
    // A missing or blank version falls back to the build number, so build 13 with no version text
    // is labelled with version "13".
    if (versionText.isEmpty()) {
        versionText = QString::number(best->first);
    }
    return AppUpdate{versionText, best->first, *address};
}

UpdateChecker::UpdateChecker(UpdateCatalogue catalogue, UpdatePlatform platform,
                             qint64 currentBuild)
    : m_catalogue(std::move(catalogue)), m_platform(platform), m_currentBuild(currentBuild) {}

QCoro::Task<UpdateCheckResult> UpdateChecker::check() const {
    // Copies before the first suspension: the checker may be gone when the read completes.
    const UpdateCatalogue catalogue = m_catalogue;
    const UpdatePlatform platform = m_platform;
    const qint64 currentBuild = m_currentBuild;
    QList<Json> entries;
    try {
        // Any exception from the catalogue is caught here, not only UpdateCatalogueFailure, which
        // keeps check from failing.
        entries = co_await catalogue();
    } catch (...) {
        // The default result has checked false and no update: the catalogue was not read.
        co_return UpdateCheckResult{};
    }
    co_return UpdateCheckResult{true, AppUpdate::from(entries, currentBuild, platform)};
}

#pragma once

#include "features/updates/application/update_check.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

// The maker's download catalogue: a plain GET of "/api/v1/downloads" on the catalogue service,
// outside the back end's transport. It sends none of the back end's headers, follows at most 5
// redirects (never from https down to http) and gives up after 10 seconds in all.
class DownloadCatalogue : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeout{10000};
    static constexpr int kMaxRedirects = 5;

    // `serviceUrl` is the scheme and host in front of the path.
    explicit DownloadCatalogue(QString serviceUrl, std::chrono::milliseconds timeout = kTimeout,
                               QObject* parent = nullptr);

    QUrl address() const { return m_address; }
    // The certificates to trust instead of the system's (tests).
    void setSslConfiguration(QSslConfiguration configuration) { m_ssl = std::move(configuration); }

    // The JSON objects of the catalogue's list, in order (other elements are skipped). Throws
    // UpdateCatalogueFailure when the list cannot be had.
    QCoro::Task<QList<Json>> entries();

private:
    QNetworkAccessManager m_network;
    QUrl m_address;
    std::chrono::milliseconds m_timeout;
    std::optional<QSslConfiguration> m_ssl;
};

// The read of a catalogue as a checker uses it; the catalogue lives as long as the function.
UpdateCatalogue catalogueReader(std::shared_ptr<DownloadCatalogue> catalogue);

// The catalogue of the maker's service at the address the program was built with.
UpdateCatalogue pemrixCatalogue();

// The checker the program uses: the maker's catalogue, macOS, the running build. One for the
// process, made on first use, shared by the side bar's card and its version line.
std::shared_ptr<const UpdateChecker> appUpdateChecker();

/*
 * Runs the back end's backup operations over a repository, plus an import that chains three steps.
 * The import asks for a signed upload address, sends the bytes there through the injected upload,
 * then registers the stored path. A back-end failure during the import becomes an ApiFailure that
 * names the step and keeps the status when the failure was an ApiFailure. The other operations let
 * the repository's failures through unchanged.
 */
#include "features/administration/application/backup_commands.h"

#include "data/api/repository.h"
#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "core/domain/url_encoding.h"
#include "features/administration/domain/admin_action_rules.h"
#include "features/administration/infrastructure/signed_upload.h"

#include <exception>

namespace {

QString backupPath(const QString& id, const QString& tail = {}) {
    return QStringLiteral("/backups/") + encodePathSegment(id) + tail;
}

// The failure of a back-end step of the import, told with the step that failed.
ApiFailure stepFailure(const QString& step, std::exception_ptr failure) {
    // The status stays 0 when the failure is not an ApiFailure, for example a parse or network
    // error of another type.
    int status = 0;
    try {
        // The failure is rethrown only to learn its type; the original exception is still passed
        // on to feedbackMessage for the text.
        std::rethrow_exception(failure);
    } catch (const ApiFailure& api) {
        status = api.status();
    } catch (...) {
    }
    return ApiFailure(QStringLiteral("Não foi possível %1: %2").arg(step, feedbackMessage(failure)),
                      status);
}

} // namespace

BackupCommands::BackupCommands(Repository& repository, BackupUpload upload)
    : m_repository(&repository), m_upload(std::move(upload)) {}

QCoro::Task<> BackupCommands::import(QByteArray bytes) {
    // The repository pointer and the upload are copied into the coroutine frame before the first
    // suspension. After a co_await the BackupCommands object may already be gone, so members must
    // not be read there.
    Repository* repository = m_repository;
    const BackupUpload upload = m_upload;
    const QString askStep = QStringLiteral("pedir o endereço de envio");
    const QString registerStep = QStringLiteral("registar a cópia");

    Json target;
    std::exception_ptr failure;
    // Only the repository call sits inside the try. The address check and the upload below are
    // outside it, so their exceptions are not reworded with a step name.
    try {
        Json answer = co_await repository->write(
            QStringLiteral("POST"), QStringLiteral("/backups/upload-url"), Json::object());
        target = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        throw stepFailure(askStep, failure);
    }
    // A missing or blank "signedUrl" trims to an empty text and gives an empty URL, which the
    // check below rejects.
    const QUrl address(textForm(member(target, "signedUrl")).trimmed(), QUrl::StrictMode);
    // A reply that is not an object, or an address that is empty or fails strict parsing, stops
    // the import before any bytes are sent. This failure carries status 0.
    if (!target.is_object() || address.isEmpty() || !address.isValid()) {
        throw ApiFailure(QStringLiteral("Não foi possível %1: o servidor não devolveu um endereço "
                                        "válido.")
                             .arg(askStep),
                         0);
    }

    // The bytes are moved into the upload, and nothing here catches its exception.
    co_await upload(address, std::move(bytes));

    try {
        // The "path" member of the first reply is sent back as it came. The failure variable is
        // still empty here, because any earlier failure has already been thrown.
        co_await repository->write(QStringLiteral("POST"), QStringLiteral("/backups/import"),
                                   Json{{"path", member(target, "path")}});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        throw stepFailure(registerStep, failure);
    }
}

QCoro::Task<> BackupCommands::remove(QString id) {
    Repository* repository = m_repository;
    co_await repository->write(QStringLiteral("DELETE"), backupPath(id), Json::object());
}

QCoro::Task<Json> BackupCommands::verify(QString id) {
    Repository* repository = m_repository;
    // The reply is returned unchanged; backupVerifiedMessage reads its "rows" and "tables".
    co_return co_await repository->write(QStringLiteral("POST"),
                                         backupPath(id, QStringLiteral("/verify")), Json::object());
}

QCoro::Task<QByteArray> BackupCommands::file(QString id) {
    Repository* repository = m_repository;
    co_return co_await repository->bytes(backupPath(id, QStringLiteral("/file")));
}

QCoro::Task<> BackupCommands::restore(QString id) {
    Repository* repository = m_repository;
    // The body comes from restoreBody. The phrase the user typed is not looked at in this method.
    co_await repository->write(QStringLiteral("POST"), backupPath(id, QStringLiteral("/restore")),
                               restoreBody());
}

BackupCommands backupCommands(Repository& repository) {
    // The lambda only forwards to uploadToSignedUrl, moving both arguments.
    return BackupCommands(repository, [](QUrl address, QByteArray bytes) {
        return uploadToSignedUrl(std::move(address), std::move(bytes));
    });
}

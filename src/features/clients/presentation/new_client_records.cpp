/*
 * Builds the current route's creation form, awaits the user's values and turns them into one write
 * request that goes to the host's mutate.
 */
#include "features/clients/presentation/new_client_records.h"

#include "kit/record_form.h"
#include "features/clients/application/client_commands.h"
#include "shell_model/application/workspace_controller.h"

QCoro::Task<> createClientRecord(ScreenHostRef host, ClientFieldsBuilder clientFields) {
    if (!host.mounted()) {
        co_return;
    }
    const QString route = host->route();
    const QList<Field> fields = recordFormFields(route, clientFields);
    std::optional<Json> values =
        co_await form(DialogContext(host->context()), host->api(), recordFormTitle(route), fields);
    // Checked again after the await: a cancelled form gives no values, and the host may have gone
    // while the form was open.
    if (!values || !host.mounted()) {
        co_return;
    }
    WriteRequest creation = ClientCommands::recordCreation(route, std::move(*values));
    co_await host->mutate(std::move(creation.method), std::move(creation.path),
                          std::move(creation.body));
}

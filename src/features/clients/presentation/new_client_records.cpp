#include "features/clients/presentation/new_client_records.h"

#include "core/widgets/record_form.h"
#include "features/workspace/application/workspace_controller.h"

QCoro::Task<> createClientRecord(WorkspaceHostRef host, ClientFieldsBuilder clientFields) {
    if (!host.mounted()) {
        co_return;
    }
    const QString route = host->controller().route();
    const QList<Field> fields = recordFormFields(route, clientFields);
    std::optional<Json> values =
        co_await form(DialogContext(host->context()), host->api(), recordFormTitle(route), fields);
    if (!values || !host.mounted()) {
        co_return;
    }
    const RecordCreation creation = recordCreation(route, std::move(*values));
    co_await host->mutate(QStringLiteral("POST"), creation.path, creation.body);
}

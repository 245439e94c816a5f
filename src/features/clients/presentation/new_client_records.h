#pragma once

#include "features/clients/presentation/record_form_catalog.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>

// The shell's record creation on the client routes: the new-record form of the current route
// over the active repository, then one POST to "/<route key>" through the shell's `mutate`.
// `clientFields` builds the individual's form (the shell's ClientActions::clientFields).
// Nothing is sent when the form is cancelled or the shell has gone once it closes.
QCoro::Task<> createClientRecord(ScreenHostRef host, ClientFieldsBuilder clientFields = {});

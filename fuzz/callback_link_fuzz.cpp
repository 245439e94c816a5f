// Links the program is opened with: password-setup, recovery and sign-in callbacks, as an
// argument or as another start's message.

#include "session/infrastructure/supabase_auth_gateway.h"
#include "fuzz_input.h"
#include "services/auth/auth_links.h"
#include "platform/native/local_deep_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzzText(data, size);
    (void)formParameters(text);
    const QUrl argument = LocalDeepLinks::linkFromArguments({QStringLiteral("tolvenar"), text});
    for (const QUrl& link : {QUrl(text), argument}) {
        (void)callbackParameters(link);
        (void)isAuthCallbackLink(link);
        (void)SupabaseAuthGateway::isPasswordSetupUri(link);
    }
    return 0;
}

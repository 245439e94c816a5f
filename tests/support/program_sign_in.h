#pragma once

#include "app/bootstrap/composition.h"

#include <QSize>
#include <QString>

#include <memory>

class TolvenarApp;
class Workspace;

// The whole program on screen over `setup`, signed in the way a person does it: the form opens
// with the focus in the e-mail field, the e-mail is typed, Tab moves to the password, the password
// is typed and Return sends it. Ends when the shell shows and its first load is over. Fails the
// test (use ASSERT_NO_FATAL_FAILURE) when a step does not happen.
void startAndSignInWithKeys(std::unique_ptr<TolvenarApp>& app, const SessionSetup& setup,
                            const QString& email, const QString& password,
                            QSize size = QSize(1280, 800));

// The shell the program shows; null while another page is up.
Workspace* shownWorkspace(const TolvenarApp& app);

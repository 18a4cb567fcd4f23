/*
 * Points the installation's settings at local addresses and, through reset(), gives each test a
 * fresh session and no toasts.
 */
#include "form_fixture.h"
#include "installation.h"
#include "session.h"
#include "toasts.h"

FormFixture::FormFixture()
{
    Installation::Settings s = Installation::settings();
    // The discard port of this computer: nothing listens there.
    s.apiBaseUrl = QStringLiteral("http://127.0.0.1:9/api/v1");
    s.updateBaseUrl = QStringLiteral("http://127.0.0.1:9");
    Installation::setForTesting(s);
}

FormFixture::~FormFixture()
{
    Session::resetForTesting();
    Toasts::clear();
}

void FormFixture::reset(const json::object &user, std::optional<qint64> branch)
{
    // Cleared first, so that the user and branch set next replace the previous test's.
    Session::resetForTesting();
    Session::setUserForTesting(user);
    Session::setBranchId(branch);
    Toasts::clear();
}

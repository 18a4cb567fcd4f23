#pragma once

#include <optional>

#include "api_fixture.h"
#include "json_util.h"

// What a test of a form's check and body needs, and nothing more: a user
// signed in in memory only, the frame's branch, and the toasts afresh. No
// server is started, no database opened and no preference written; the
// program points at an address where nothing answers, so a form that sent
// when it should not fails (its outcome says so).
class FormFixture
{
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    // Call at the start of each test (init()).
    void reset(const json::object &user = ApiFixture::user(), std::optional<qint64> branch = std::nullopt);
};

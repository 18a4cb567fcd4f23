#pragma once

#include <QString>
#include <optional>

#include "json_util.h"

// What a change is, in the words of the form that makes it: its kind, what
// it is called ("Aylıq ödəniş"), the money it moves, and the contract and
// the customer it is for. The form names them when it makes the change
// (SendState::Change); they are kept with it in the queue (its `about`, a
// JSON map), so that the list of refused changes and the contract page's
// waiting list name it in those words, and the cache shows what it makes,
// without reading its path.
struct ChangeAbout
{
    // What the change does that the cache shows, or a page asks about.
    enum class Kind {
        Other,
        // A record the lists show at once, under a temporary id until the
        // server has made it (Provisional).
        NewCustomer,
        NewContract,
        NewStaff,
        // A customer's record edited: its cached page and row show what was typed.
        CustomerEdit,
        // Money taken for a contract (a payment of any kind, an extension,
        // an auction): a second one asks first.
        TakesMoney,
    };
    Kind kind = Kind::Other;
    // What the change is, as the lists name it ("Aylıq ödəniş"); empty for
    // a change that names no words of its own.
    QString title = {};
    // The money it moves.
    std::optional<double> amount = {};
    // The contract's number and the customer's name, when it is for them.
    QString contract = {};
    QString customer = {};

    // A person's name as the records carry it: `full_name`, else the last,
    // first and middle names.
    static QString nameOf(const json::value &person);

    // The form named its words (a row of an earlier version did not).
    bool named() const { return !title.isEmpty(); }
    // A record the lists show at once.
    bool makesRecord() const;

    // The map kept in the queue's `about` (only what is known), and back.
    json::object toJson() const;
    static ChangeAbout fromJson(const json::value &about);

    // The words of a change as the queue and the list of refused changes
    // keep it (method, path, body, about): its own, or, for a change that
    // names none, those of words().
    static ChangeAbout of(const json::value &change);
    static ChangeAbout of(
        const QString &method, const QString &path, const json::value *body, const json::value *about);

    // For older rows only: the words of a change that names none of its
    // own, made from its method, path and body as the program named its
    // changes before they carried their words: the rows queued by an
    // earlier version of the program (which kept only the contract and the
    // customer beside them), and the requests made through Api::post and
    // its siblings, which name none. A change the forms make never needs it.
    static ChangeAbout words(const QString &method, const QString &path, const json::value &body);
};

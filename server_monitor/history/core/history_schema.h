#pragma once
// The history file's schema as the steps that build it: a new file runs every step in order,
// an older file the steps after its version (PRAGMA user_version), each step in a transaction
// of its own. A step is never changed once released; a change of the schema is a new step.

#include <array>
#include <string_view>

namespace av {

inline constexpr std::array<std::string_view, 4> kHistorySchemaSteps{
    // 1: sessions (addresses as whole numbers, so a network is a range of an index), the
    //    flights they joined and the chat their clients sent.
    R"sql(
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    user BLOB NOT NULL,
    address INTEGER NOT NULL,
    port INTEGER NOT NULL,
    host TEXT NOT NULL DEFAULT '',
    login INTEGER NOT NULL,
    logout INTEGER,
    last_record INTEGER NOT NULL,
    end_kind INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sessions_by_login ON sessions (login);
CREATE INDEX sessions_by_address ON sessions (address, login);
CREATE INDEX sessions_by_logout ON sessions (logout);
CREATE INDEX sessions_open ON sessions (end_kind) WHERE end_kind = 0;
CREATE TABLE flights (
    id INTEGER PRIMARY KEY,
    session INTEGER NOT NULL REFERENCES sessions (id) ON DELETE CASCADE,
    time INTEGER NOT NULL,
    aircraft BLOB NOT NULL,
    pack BLOB NOT NULL,
    start_position BLOB NOT NULL,
    iff INTEGER NOT NULL
);
CREATE INDEX flights_by_session ON flights (session);
CREATE TABLE chat (
    id INTEGER PRIMARY KEY,
    session INTEGER REFERENCES sessions (id) ON DELETE CASCADE,
    time INTEGER NOT NULL,
    sender BLOB NOT NULL,
    address INTEGER NOT NULL,
    text BLOB NOT NULL
);
CREATE INDEX chat_by_time ON chat (time);
CREATE INDEX chat_by_session ON chat (session);
)sql",
    // 2: the user names apart, each once, with a folded form: a search by part of a name reads
    //    the names (thousands) instead of the sessions (millions).
    R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    name BLOB NOT NULL UNIQUE,
    folded BLOB NOT NULL
);
INSERT INTO users (name, folded) SELECT DISTINCT user, CAST(lower(CAST(user AS TEXT)) AS BLOB)
    FROM sessions;
ALTER TABLE sessions ADD COLUMN user_id INTEGER REFERENCES users (id);
UPDATE sessions SET user_id = (SELECT id FROM users WHERE users.name = sessions.user);
CREATE INDEX sessions_by_user ON sessions (user_id, login);
)sql",
    // 3: the bans given and lifted, with who gave them and for how long. A timed ban's expiry
    //    is kept only here ("ipfilter.txt" keeps its three fields); the entry in force is the
    //    one whose ban is not lifted.
    R"sql(
CREATE TABLE bans (
    id INTEGER PRIMARY KEY,
    address TEXT NOT NULL,
    mask TEXT NOT NULL,
    comment BLOB NOT NULL,
    banned_at INTEGER NOT NULL,
    expires INTEGER,
    banned_by TEXT NOT NULL,
    lifted_at INTEGER,
    lifted_by TEXT
);
CREATE INDEX bans_in_force ON bans (expires) WHERE lifted_at IS NULL;
CREATE INDEX bans_by_time ON bans (banned_at);
)sql",
    // 4: the watch list, user names and addresses or networks as typed, in their order.
    R"sql(
CREATE TABLE watch (
    id INTEGER PRIMARY KEY,
    text TEXT NOT NULL
);
)sql",
};

// The version of a file that has run every step.
inline constexpr int kHistorySchemaVersion = static_cast<int>(kHistorySchemaSteps.size());

} // namespace av

#pragma once

// The word processor that a WORD join drives, one session per join.
class WordApplication {
public:
    virtual ~WordApplication() = default;
};

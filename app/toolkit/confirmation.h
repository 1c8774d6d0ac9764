#pragma once

// The answer of a confirmation dialog. Callers that treat a dismissal as "no" compare
// with `yes` only.
enum class Confirmation {
    yes,
    no,
    dismissed,
};

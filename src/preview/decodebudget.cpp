/*
 * Starts a decode's clock at construction and turns a cancellation or a passed deadline into its
 * outcome.
 */
#include "decodebudget.h"

#include <utility>

namespace cmcheck {

DecodeBudget::DecodeBudget(DecodeCancelled cancelled)
    : m_cancelled(std::move(cancelled))
    , m_deadline(std::chrono::steady_clock::now() + DecodeLimits::TIME)
{
}

bool DecodeBudget::shouldStop()
{
    if (isStopped())
        return true;
    // Cancellation is asked first, so it wins over a deadline that has also passed.
    if (m_cancelled && m_cancelled())
        m_outcome = DecodeOutcome::Cancelled;
    else if (std::chrono::steady_clock::now() > m_deadline)
        m_outcome = DecodeOutcome::TooLarge;
    return isStopped();
}

} // namespace cmcheck

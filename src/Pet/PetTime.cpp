/*
 * Converts the current Clock reading to pet seconds on each call.
 */
#include "Pet/PetTime.h"

#include "Foundation/Clock.h"

namespace PetTime {

double now()
{
    return seconds(Clock::current().now());
}

} // namespace PetTime

/*
 * Opens the whole record through its four group bases, whose constructors open the channels; the
 * other defaulted members simply forward to them.
 */
#include "korvo/gui/jobs/topics.h"

namespace korvo::gui::jobs {

TopicChannels TopicChannels::open() { return TopicChannels(); }

TopicChannels::TopicChannels() = default;
TopicChannels::TopicChannels(TopicChannels&&) noexcept = default;
TopicChannels& TopicChannels::operator=(TopicChannels&&) noexcept = default;
TopicChannels::~TopicChannels() = default;

}  // namespace korvo::gui::jobs

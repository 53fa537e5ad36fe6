/*
 * Routes the engine's log into a string under a mutex. Each capture puts back the sink it found,
 * so nested captures must end in reverse order.
 */
#include "support/LogCapture.h"

#include "Plinth/Log.h"

namespace TestSupport
{
LogCapture::LogCapture()
{
    Plinth::SetLogSink(&LogCapture::Sink, this, &m_PreviousSink, &m_PreviousUser);
}

LogCapture::~LogCapture()
{
    Plinth::SetLogSink(m_PreviousSink, m_PreviousUser);
}

std::string LogCapture::Text() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Text;
}

std::string LogCapture::Take()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string text;
    // Reading and clearing under one lock loses no line logged in between.
    text.swap(m_Text);
    return text;
}

void LogCapture::Sink(const char* line, void* user)
{
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    self->m_Text += line;
    self->m_Text += '\n';
}
}

#pragma once

namespace vidmo {

struct AppContext;

// StartTVButtonClick: carries out every row of the channel catalogue whose
// key equals the caption of the main window's StartTVButton.
class ChannelDispatcher final
{
public:
    explicit ChannelDispatcher(AppContext &ctx);

    void StartTVButtonClick();

private:
    AppContext &m_ctx;
};

} // namespace vidmo

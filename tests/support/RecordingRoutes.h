#pragma once

#include "res/Resource.h"
#include "transmit/TransmitMechanism.h"
#include "wizard/CompletionRoutes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What one recording route does when a completion page makes it.
struct RouteScript {
    bool created = true;  // false: the maker gives null, as when allocation fails
    LONG available = 0;
    LONG result = 0;
    std::function<void()> onSend;  // runs inside Send, before it returns
};

// Gives the completion pages made while the object lives recording routes in
// place of the real Internet, Print and Dial routes; the list's other parts (the
// buttons, what each result means) stay the real ones. Every creation, question,
// send and deletion is written to `journal`, e.g. "Print IsAvailable".
class RecordingRoutes {
public:
    RecordingRoutes()
    {
        std::vector<CompletionRoute> list = RealCompletionRoutes();
        for (CompletionRoute& route : list) {
            const auto& [name, script] = ScriptFor(route.button);
            route.make = Maker(name, script);
            route.askAhead = {};
        }
        list.front().askAhead = [this] {
            if (askAhead)
                askAhead();
        };
        SetCompletionRoutesForTest(std::move(list));
    }
    ~RecordingRoutes() { RestoreRealCompletionRoutes(); }

    RecordingRoutes(const RecordingRoutes&) = delete;
    RecordingRoutes& operator=(const RecordingRoutes&) = delete;

    int Count(const std::string& entry) const
    {
        int n = 0;
        for (const std::string& e : journal)
            n += e == entry ? 1 : 0;
        return n;
    }

    RouteScript internet;
    RouteScript print;
    RouteScript dial;
    // Runs on the page's worker thread before the routes are made and asked.
    std::function<void()> askAhead;
    std::vector<std::string> journal;

private:
    class Route : public CTransmitMechanism {
    public:
        Route(std::string name, RouteScript& script, std::vector<std::string>& journal)
            : m_name(std::move(name)), m_script(script), m_journal(journal)
        {
            m_journal.push_back(m_name + " created");
        }
        ~Route() override { m_journal.push_back(m_name + " deleted"); }

        LONG Send() override
        {
            m_journal.push_back(m_name + " Send");
            if (m_script.onSend)
                m_script.onSend();
            return m_script.result;
        }
        LONG IsAvailable() override
        {
            m_journal.push_back(m_name + " IsAvailable");
            return m_script.available;
        }

    private:
        std::string m_name;
        RouteScript& m_script;
        std::vector<std::string>& m_journal;
    };

    std::pair<std::string, RouteScript&> ScriptFor(int button)
    {
        if (button == IDC_INTERNET)
            return {"Internet", internet};
        if (button == IDC_PRINT)
            return {"Print", print};
        if (button != IDC_DIAL)
            ADD_FAILURE() << "a real route with no recording stand-in: button " << button;
        return {"Dial", dial};
    }

    std::function<std::unique_ptr<CTransmitMechanism>()> Maker(std::string name, RouteScript& script)
    {
        return [this, name, &script]() -> std::unique_ptr<CTransmitMechanism> {
            if (!script.created)
                return nullptr;
            return std::make_unique<Route>(name, script, journal);
        };
    }
};

#pragma once
#include "common/ArgEx.h"
#include "common/LineProtocol.h"
#include "support/FakeServer.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace maintest {

// What the scriptable server answers in the main window's tests: the login, NOP, the search, and the
// nodes of a tree (none for the silent ones, an error for ids the tree does not hold). The fixture sets
// the fields; the server's thread reads them under the lock.
struct ServerAnswers {
    std::map<int, std::string> Tree;
    std::mutex Mutex;
    std::string SearchReply = FakeServer::Frame({"NOERROR", "SEARCHNODE", "0", "10", "0"});
    std::string LoginReply = FakeServer::Frame({"NOERROR", "LOGIN", "0"});
    bool AnswerNodes = true;
    std::set<int> Silent;   // nodes the server does not answer

    std::string Reply(const FakeServer::TRequest& r)
    {
        std::lock_guard<std::mutex> lock(Mutex);
        const std::vector<std::string> lines = MessageLines(r.Text);
        if (lines.empty())
            return {};
        if (lines[0] == "+LOGIN")
            return LoginReply;
        if (lines[0] == "-NOP")
            return FakeServer::Frame({"NOERROR", "NOP", "0"});
        if (lines[0] == "+SEARCHNODE")
            return SearchReply;
        if (lines[0] == "+GETTACTICSNODE" && lines.size() == 2) {
            if (!AnswerNodes)
                return {};
            const int id = StrToIntDef(lines[1].substr(1), 0);
            if (Silent.count(id))
                return {};
            auto it = Tree.find(id);
            return it != Tree.end() ? it->second : FakeServer::Frame({"ERROR", "GETTACTICSNODE", "-3"});
        }
        return {};
    }
};

} // namespace maintest

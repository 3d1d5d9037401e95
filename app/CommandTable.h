#pragma once

#include "server/commands/AbstractCommand.h"

#include <string>
#include <vector>

namespace mirelon::app {

// One command the client sends in a batch. A class whose name depends on what it acts on
// (creating a building or an enclosure) has one entry per name it sends.
struct CommandEntry {
    std::string name; // the server's name ("buyBooster")
    std::string type; // the class, as the compiler names it ("mirelon::boosters::BuyBoosterCommand")
    server::AbstractCommand::BatchType batch = server::AbstractCommand::BatchType::Lazy;
    bool paid = false; // charged through a price (premium or coins) before it is sent
    // Whether a command is of this entry's class (or one derived from it).
    bool (*isOf)(const server::AbstractCommand&) = nullptr;
    // Why no test drives it from a running client; empty when one does or could.
    std::string undriven = {};
};

// Every command the client sends, in the order of its folders.
const std::vector<CommandEntry>& CommandTable();

// The entries with this server name (two classes send "buyItem").
std::vector<const CommandEntry*> CommandEntriesNamed(const std::string& name);

// The entry of a built command: its class and the name it sends; none when it is not listed.
const CommandEntry* CommandEntryOf(const server::AbstractCommand& command);

} // namespace mirelon::app

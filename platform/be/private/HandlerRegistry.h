#pragma once
// The process-wide table behind messenger tokens. One mutex guards it; it is
// always taken before any looper's own mutexes, never after.
#include <SupportDefs.h>

#include <memory>
#include <vector>

class BHandler;
class BLooper;

namespace BPrivate {

struct LooperState;

// Tokens come from one counter and are never reused.
int32 register_handler(BHandler* handler);
void unregister_handler(int32 token);
// A reply mailbox has a token but no handler.
int32 new_mailbox_token();

// Which looper a handler belongs to (-1: none), kept here so that any thread may ask.
void set_handler_looper(int32 handlerToken, int32 looperToken);
int32 looper_of_handler(int32 handlerToken);
// The handler with this token while it still belongs to that looper, else NULL.
BHandler* handler_in_looper(int32 handlerToken, int32 looperToken);

// Loopers and mailboxes that accept messages; looper is NULL for a mailbox.
void register_looper(int32 token, const BLooper* looper, std::shared_ptr<LooperState> state);
void unregister_looper(int32 token, const BLooper* looper);
std::shared_ptr<LooperState> find_looper(int32 token);
// Checks the pointer against the live loopers without touching the object.
std::shared_ptr<LooperState> find_looper(const BLooper* looper);
std::shared_ptr<LooperState> find_looper_for_thread(thread_id thread);

// Loopers with threads of their own, in the order they were started; a looper
// leaves the list once its destructor has finished.
void add_running_looper(std::shared_ptr<LooperState> state);
void remove_running_looper(const LooperState* state);
std::vector<std::shared_ptr<LooperState>> running_loopers();

// The application, for default reply addresses and for messengers made from a signature.
void set_application(int32 token, const char* signature);
int32 application_token();
// The application's token when signature is its own (MIME types compare without case), else -1.
int32 application_token_for(const char* signature);

}  // namespace BPrivate

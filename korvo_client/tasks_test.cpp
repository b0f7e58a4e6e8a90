#include "korvo_client/tasks.h"

#include <functional>

#include <gtest/gtest.h>

#include "korvo_client/json.h"

namespace korvo_client::tasks {
namespace {

TEST(TaskStatus, WordsAreComparedExactly) {
  const struct {
    std::string_view word;
    TaskStatus status;
  } kCases[] = {
      {"running", TaskStatus::Running}, {"claimed", TaskStatus::Claimed},
      {"review", TaskStatus::Review},   {"blocked", TaskStatus::Blocked},
      {"done", TaskStatus::Done},       {"complete", TaskStatus::Done},
      {"completed", TaskStatus::Done},  {"merging", TaskStatus::Merging},
      {"merged", TaskStatus::Merged},   {"failed", TaskStatus::Failed},
      {"queued", TaskStatus::Queued},   {"pending", TaskStatus::Queued},
      {"", TaskStatus::Queued},         {"Running", TaskStatus::Queued},
      {"Done", TaskStatus::Queued},     {"done ", TaskStatus::Queued},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(status_from_wire(c.word), c.status);
  }
}

TEST(Task, OnlyTheIdIsRequired) {
  auto task = Task::from_json(korvo_client::parse_json_or_discarded(R"({"id":"t1"})"));
  ASSERT_TRUE(task);
  EXPECT_EQ(*task, Task{.id = "t1"});
  EXPECT_EQ(task->title, "");
  EXPECT_EQ(task->status, std::nullopt);
  EXPECT_EQ(task->assignee, std::nullopt);
  EXPECT_EQ(task->attempt, 1u);
  EXPECT_EQ(task->context, std::nullopt);
  EXPECT_EQ(task->created, 0u);
  EXPECT_EQ(task->updated, 0u);

  auto empty_id = Task::from_json(korvo_client::parse_json_or_discarded(R"({"id":""})"));
  ASSERT_TRUE(empty_id);
  EXPECT_EQ(empty_id->id, "");
}

TEST(Task, ValuesThatAreNotObjectsWithATextIdGiveNothing) {
  for (const char* text : {R"({"id":7})", R"({"id":null})", R"({"title":"x"})", R"(["id","t1"])",
                           R"("t1")", "null", "3"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Task::from_json(korvo_client::parse_json_or_discarded(text)), std::nullopt);
  }
}

// Each case is one member added to {"id":"t"}, and how the task differs from the bare one.
TEST(Task, MembersAreReadLeniently) {
  const struct {
    std::string member;
    std::function<void(Task&)> expect;
  } kCases[] = {
      {R"("title":"Fix it")", [](Task& t) { t.title = "Fix it"; }},
      {R"("title":5)", [](Task&) {}},
      {R"("status":"completed")", [](Task& t) { t.status = TaskStatus::Done; }},
      {R"("status":"pending")", [](Task& t) { t.status = TaskStatus::Queued; }},
      {R"("status":"")", [](Task& t) { t.status = TaskStatus::Queued; }},
      {R"("status":"Running")", [](Task& t) { t.status = TaskStatus::Queued; }},
      {R"("status":3)", [](Task&) {}},
      {R"("assignee":0)", [](Task& t) { t.assignee = 0; }},
      {R"("assignee":4294967295)", [](Task& t) { t.assignee = 4294967295u; }},
      {R"("assignee":-1)", [](Task&) {}},
      {R"("assignee":1.5)", [](Task&) {}},
      {R"("assignee":"3")", [](Task&) {}},
      {R"("assignee":4294967296)", [](Task&) {}},
      {R"("deps":["a",1,"b",null])",
       [](Task& t) {
         t.deps = {"a", "b"};
       }},
      {R"("deps":"a")", [](Task&) {}},
      {R"("paths":["src/",{"p":1},"docs/"])",
       [](Task& t) {
         t.paths = {"src/", "docs/"};
       }},
      {R"("notes":["n1",true])", [](Task& t) { t.notes = {"n1"}; }},
      {R"("outputs":[[],"o1"])", [](Task& t) { t.outputs = {"o1"}; }},
      {R"("gate":"cargo test")", [](Task& t) { t.gate = "cargo test"; }},
      {R"("gate":"")", [](Task&) {}},
      {R"("prompt":"")", [](Task&) {}},
      {R"("prompt":"do it")", [](Task& t) { t.prompt = "do it"; }},
      {R"("branch":" ")", [](Task& t) { t.branch = " "; }},
      {R"("branch":"")", [](Task&) {}},
      {R"("worktree":"/w/t")", [](Task& t) { t.worktree = "/w/t"; }},
      {R"("worktree":1)", [](Task&) {}},
      {R"("mode":"")", [](Task&) {}},
      {R"("mode":"solo")", [](Task& t) { t.mode = "solo"; }},
      {R"("attempt":0)", [](Task&) {}},
      {R"("attempt":1)", [](Task&) {}},
      {R"("attempt":3)", [](Task& t) { t.attempt = 3; }},
      {R"("attempt":4294967295)", [](Task& t) { t.attempt = 4294967295u; }},
      {R"("attempt":4294967296)", [](Task&) {}},
      {R"("attempt":2.0)", [](Task&) {}},
      {R"("attempt":-2)", [](Task&) {}},
      {R"("attempt":"3")", [](Task&) {}},
      {R"("context":0.42)", [](Task& t) { t.context = 42; }},
      {R"("context":0.5)", [](Task& t) { t.context = 50; }},
      {R"("context":0.999)", [](Task& t) { t.context = 99; }},
      {R"("context":1)", [](Task& t) { t.context = 100; }},
      {R"("context":1.7)", [](Task& t) { t.context = 100; }},
      {R"("context":0)", [](Task& t) { t.context = 0; }},
      {R"("context":-0.2)", [](Task& t) { t.context = 0; }},
      {R"("context":-3)", [](Task& t) { t.context = 0; }},
      {R"("context":"0.5")", [](Task&) {}},
      {R"("context":true)", [](Task&) {}},
      {R"("project":{"workspace_id":"ws-1","root":"/src/app"})",
       [](Task& t) {
         t.workspace_id = "ws-1";
         t.root = "/src/app";
       }},
      {R"("project":{"workspace_id":"","root":7})", [](Task&) {}},
      {R"("project":"ws-1")", [](Task&) {}},
      {R"("project":[{"workspace_id":"ws-1"}])", [](Task&) {}},
      {R"("created":1718000000123)", [](Task& t) { t.created = 1718000000123u; }},
      {R"("created":18446744073709551615)", [](Task& t) { t.created = 18446744073709551615u; }},
      {R"("created":-1)", [](Task&) {}},
      {R"("updated":17.5)", [](Task&) {}},
      {R"("updated":"17")", [](Task&) {}},
      {R"("updated":42)", [](Task& t) { t.updated = 42; }},
      {R"("unknown":{"x":1})", [](Task&) {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.member);
    Task expected{.id = "t"};
    c.expect(expected);
    EXPECT_EQ(
        Task::from_json(korvo_client::parse_json_or_discarded(R"({"id":"t",)" + c.member + "}")),
        expected);
  }
}

TEST(Task, ContextFromAValueBuiltInProcessNeverLeavesItsRange) {
  // Parsed JSON cannot hold NaN or infinities, but a value built in process can.
  const struct {
    double fraction;
    std::uint8_t percent;
  } kCases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                {std::numeric_limits<double>::infinity(), 100},
                {-std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fraction);
    auto task = Task::from_json(Json{{"id", "t"}, {"context", c.fraction}});
    ASSERT_TRUE(task);
    EXPECT_EQ(task->context, c.percent);
  }
}

}  // namespace
}  // namespace korvo_client::tasks

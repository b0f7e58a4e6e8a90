#include "korvo_client/agents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo_client::agents {
namespace {

using Strings = std::vector<std::string>;

AgentConfig claude() {
  AgentConfig config = AgentConfig::make(kKnownAgents[1], "~/.claude");
  claude_models(config);
  return config;
}

AgentConfig pi() {
  AgentConfig config = AgentConfig::make(kKnownAgents[0], "~/.pi/agent");
  ModelChoice with_provider;
  with_provider.provider = "anthropic";
  with_provider.model = "claude-x";
  with_provider.label = "Claude X";
  with_provider.efforts = Strings{"Low", "High"};
  ModelChoice no_provider;
  no_provider.model = "local";
  no_provider.label = "Local";
  no_provider.efforts = Strings{"High", "Extra High"};
  ModelChoice shadowed = with_provider;  // same label: never chosen
  shadowed.provider = "other";
  config.models = {with_provider, no_provider, shadowed};
  return config;
}

TEST(KnownAgents, TableOrderAndFolders) {
  Strings kinds;
  for (const AgentSpec& spec : kKnownAgents) kinds.emplace_back(spec.kind);
  EXPECT_EQ(kinds, (Strings{"pi", "claude", "codex", "gemini", "cursor", "opencode", "amp", "aider",
                            "kimi", "qwen", "grok", "omp", "copilot"}));
  EXPECT_EQ(kKnownAgents[5].dirs, (std::vector<std::string_view>{".config/opencode", ".opencode"}));
  EXPECT_EQ(kKnownAgents[11].label, "Oh My Pi");
  EXPECT_EQ(kKnownAgents[11].dirs, (std::vector<std::string_view>{".omp", ".oh-my-pi"}));
}

TEST(KindLabel, KnownKindsByTheTableOthersByTheirFirstCharacter) {
  const struct {
    std::string_view kind, label;
  } kCases[] = {{"omp", "Oh My Pi"}, {"pi", "Pi"},         {"opencode", "OpenCode"},
                {"zed", "Zed"},      {"Claude", "Claude"}, {"ßx", "SSx"},
                {"", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(kind_label(c.kind), c.label);
  }
}

TEST(ClaudeModels, BuiltInList) {
  const AgentConfig config = claude();
  EXPECT_EQ(config.choices(), (Strings{"Default", "Fable", "Opus", "Sonnet", "Haiku"}));
  EXPECT_EQ(config.default_model, "Default");
  EXPECT_FALSE(config.discovered);
  const Strings five{"Low", "Medium", "High", "Extra High", "Max"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(config.models[i].efforts, five);
  EXPECT_EQ(config.models[4].efforts, Strings{});
  EXPECT_EQ(config.models[0].model, "");
  EXPECT_EQ(config.models[2].model, "opus");
  EXPECT_TRUE(config.models[0].is_default);
}

TEST(AgentConfig, ChoicesAndEfforts) {
  const AgentConfig empty = AgentConfig::make(kKnownAgents[2], "bin:codex");
  EXPECT_EQ(empty.choices(), Strings{"Default"});
  const Strings generic{"Default", "Minimal", "Low", "Medium", "High", "Max"};
  EXPECT_EQ(empty.efforts_for("Default"), generic);

  const AgentConfig c = claude();
  EXPECT_EQ(c.efforts_for("Opus"),
            (Strings{"Default", "Low", "Medium", "High", "Extra High", "Max"}));
  EXPECT_EQ(c.efforts_for("Haiku"), Strings{"Default"});
  EXPECT_EQ(c.efforts_for("opus"), generic);  // labels compare case-sensitively

  AgentConfig absent = pi();
  absent.models[0].efforts.reset();
  EXPECT_EQ(absent.efforts_for("Claude X"), generic);
  EXPECT_EQ(pi().efforts_for("Claude X"), (Strings{"Default", "Low", "High"}));  // first of two
}

TEST(AgentConfig, LaunchArgs) {
  const AgentConfig c = claude();
  const AgentConfig p = pi();
  AgentConfig codex = AgentConfig::make(kKnownAgents[2], "bin:codex");
  codex.models = c.models;
  AgentConfig omp = AgentConfig::make(kKnownAgents[11], "~/.omp");
  omp.models = p.models;
  const struct {
    const AgentConfig* config;
    std::string_view model;
    std::string_view effort;
    Strings args;
  } kCases[] = {
      {&c, "Opus", "Extra High", {"--model", "opus", "--effort", "xhigh"}},
      {&c, "Default", "High", {"--effort", "high"}},
      {&c, "Default", "Max", {"--effort", "max"}},
      {&c, "Sonnet", "Default", {"--model", "sonnet"}},
      {&c, "Sonnet", "default", {"--model", "sonnet"}},  // not an offered effort
      {&c, "Sonnet", "Minimal", {"--model", "sonnet"}},  // only in the generic list
      {&c, "Haiku", "High", {"--model", "haiku"}},
      {&c, "Nope", "High", {}},
      {&p, "Claude X", "High", {"--model", "anthropic/claude-x", "--thinking", "high"}},
      {&p, "Claude X", "Default", {"--model", "anthropic/claude-x"}},
      {&p, "Local", "Extra High", {"--thinking", "xhigh"}},
      {&codex, "Opus", "High", {}},
      {&omp, "Claude X", "High", {}},
  };
  for (const auto& t : kCases) {
    SCOPED_TRACE(t.config->kind + " " + std::string(t.model) + " " + std::string(t.effort));
    EXPECT_EQ(t.config->launch_args(t.model, t.effort), t.args);
  }
}

TEST(EffortLabel, Words) {
  const struct {
    std::string_view text;
    std::string_view label;
  } kCases[] = {
      {"", ""},
      {"HIGH", "High"},
      {"minimal", "Minimal"},
      {"max", "Max"},
      {"XHIGH", "Extra High"},
      {"extra_high", "Extra High"},
      {"extra-high", "Extra High"},
      {"NONE", "None"},
      {"extra high", "Extra high"},
      {"ßig", "SSig"},
      {"élan", "Élan"},
      {"ÉLAN", "Élan"},  // only ASCII letters are lower-cased
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(effort_label(c.text), c.label);
  }
}

TEST(ThinkingLevel, Labels) {
  const struct {
    std::string_view label;
    std::string_view value;
  } kCases[] = {
      {"Extra High", "xhigh"}, {"Off", "off"}, {"None", "off"},         {"Medium", "medium"},
      {"Minimal", "minimal"},  {"Max", "max"}, {"extra_high", "xhigh"}, {"", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(thinking_level(c.label), c.value);
  }
}

TEST(SortEfforts, EffortOrderThenBytes) {
  EXPECT_EQ(sort_efforts({"Max", "Extra High", "High"}), (Strings{"High", "Max", "Extra High"}));
  EXPECT_EQ(sort_efforts({"high", "High"}), (Strings{"High", "high"}));
  EXPECT_EQ(sort_efforts({"High", "Low", "Extra High", "None", "Minimal", "Medium"}),
            (Strings{"Minimal", "Low", "Medium", "High", "Extra High", "None"}));
  EXPECT_EQ(sort_efforts({"Low", "High", "Low", "High"}), (Strings{"Low", "High"}));
}

TEST(PickDefaultModel, MarkedElseFirstElseAbsent) {
  AgentConfig config = claude();
  config.models[0].is_default = false;
  config.models[3].is_default = true;
  pick_default_model(config);
  EXPECT_EQ(config.default_model, "Sonnet");
  config.models[3].is_default = false;
  pick_default_model(config);
  EXPECT_EQ(config.default_model, "Default");
  config.models.clear();
  pick_default_model(config);
  EXPECT_EQ(config.default_model, std::nullopt);
}

}  // namespace
}  // namespace korvo_client::agents

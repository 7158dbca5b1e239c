// The questionnaire page's markup, style and script. Everything the page shows
// of the data set is put in with textContent, never as markup; the answer code
// is built as tools/clients/answer_code.h describes it.
#include "tools/clients/questionnaire_page.h"

namespace clienttool {

// Holds a self-contained page that asks for a name and a sex, puts one question at a time and ends
// with an answer code. The inline script parses the JSON in the questionnaire-data element as it
// loads, then keeps one of the start, question and done sections visible. A valid form fills state
// and calls showQuestion; a click on an answer runs choose, which stores it and goes on to the
// next question or to finish, where answerCode packs the result. These steps share the state
// object, which lives in memory only, so a reload starts over.
extern const std::string_view QuestionnairePageTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy"
      content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src 'none'; connect-src 'none'; form-action 'none'; base-uri 'none'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Personal Inner Motivational Objectives</title>
<style>
  :root { color-scheme: light; --ink: #1b1f3a; --blue: #1f3c88; --pale: #eef2fb; --line: #c5cde3; }
  * { box-sizing: border-box; }
  body { margin: 0; font: 18px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: var(--ink);
         background: #f7f8fc; }
  main { max-width: 40rem; margin: 0 auto; padding: 1rem; }
  h1 { font-size: 1.35rem; color: var(--blue); margin: 0.5rem 0 1rem; }
  h2 { font-size: 1.2rem; margin: 0.25rem 0 1rem; }
  h2:focus { outline: none; }
  p { margin: 0 0 1rem; }
  .card { background: #fff; border: 1px solid var(--line); border-radius: 12px; padding: 1rem 1.1rem; }
  label { display: block; font-weight: 600; margin-top: 0.9rem; }
  .hint { font-size: 0.9rem; color: #4a5275; margin: 0.15rem 0 0; }
  input[type=text] { width: 100%; font: inherit; padding: 0.6rem 0.7rem; border: 2px solid var(--line);
                     border-radius: 8px; margin-top: 0.3rem; }
  fieldset { border: 0; padding: 0; margin: 0.9rem 0 0; }
  legend { font-weight: 600; padding: 0; }
  .sex { display: flex; gap: 0.6rem; margin-top: 0.3rem; }
  .sex label { font-weight: 400; margin: 0; display: flex; align-items: center; gap: 0.4rem; padding: 0.55rem 0.9rem;
               border: 2px solid var(--line); border-radius: 8px; background: #fff; }
  .answers { display: grid; gap: 0.7rem; margin: 0; padding: 0; list-style: none; }
  button { font: inherit; cursor: pointer; border-radius: 10px; }
  .answer { width: 100%; text-align: left; padding: 0.9rem 1rem; min-height: 3.2rem; background: var(--pale);
            border: 2px solid var(--line); color: var(--ink); }
  .answer[aria-pressed=true] { border-color: var(--blue); background: #dfe7fb; font-weight: 600; }
  button:focus-visible, input:focus-visible { outline: 3px solid #f0a500; outline-offset: 2px; }
  .primary { background: var(--blue); color: #fff; border: 0; padding: 0.75rem 1.3rem; margin-top: 1.2rem; }
  .secondary { background: #fff; color: var(--blue); border: 2px solid var(--blue); padding: 0.6rem 1.1rem; }
  .bar { display: flex; justify-content: space-between; align-items: center; gap: 1rem; margin-bottom: 0.6rem; }
  .progress { font-size: 0.95rem; color: #4a5275; }
  .code { font: 600 1.6rem/1.3 ui-monospace, "DejaVu Sans Mono", monospace; letter-spacing: 0.08em;
          word-spacing: 0.3em; background: var(--pale); border-radius: 8px; padding: 0.8rem; text-align: center;
          user-select: all; }
  .actions { display: flex; flex-wrap: wrap; align-items: stretch; gap: 0.7rem; margin-top: 1rem; }
  .actions > * { margin: 0; }
  .actions a { display: inline-flex; align-items: center; padding: 0.75rem 1.3rem; border-radius: 10px;
               background: var(--blue); color: #fff; text-decoration: none; }
  .error { color: #a4001d; font-weight: 600; min-height: 1.4em; margin: 0.6rem 0 0; }
  [hidden] { display: none !important; }
</style>
</head>
<body>
<main>
  <h1>Personal Inner Motivational Objectives</h1>

  <section id="start" class="card" aria-labelledby="start-title">
    <h2 id="start-title" tabindex="-1">About you</h2>
    <p id="intro">Answer each question with the choice that is most like you. There are no right or wrong
      answers. At the end you get a short answer code to send back.</p>
    <form id="person" novalidate>
      <label for="first">First name</label>
      <input id="first" type="text" maxlength="15" autocomplete="given-name" aria-describedby="name-rule" required>
      <label for="last">Last name</label>
      <input id="last" type="text" maxlength="15" autocomplete="family-name" aria-describedby="name-rule" required>
      <p id="name-rule" class="hint">Letters A to Z only, 15 at most; other characters are left out.</p>
      <fieldset>
        <legend>Sex</legend>
        <div class="sex">
          <label><input type="radio" name="sex" value="M"> Male</label>
          <label><input type="radio" name="sex" value="F"> Female</label>
        </div>
      </fieldset>
      <p id="person-error" class="error" role="alert"></p>
      <button class="primary" type="submit">Start the questions</button>
    </form>
  </section>

  <section id="question" class="card" hidden aria-labelledby="question-text">
    <div class="bar">
      <span id="progress" class="progress"></span>
      <button id="back" class="secondary" type="button">Back</button>
    </div>
    <h2 id="question-text" tabindex="-1"></h2>
    <ul id="answers" class="answers" role="list"></ul>
  </section>

  <section id="done" class="card" hidden aria-labelledby="done-title">
    <h2 id="done-title" tabindex="-1">Thank you</h2>
    <p>Your answer code:</p>
    <p id="code" class="code" aria-label="Answer code"></p>
    <p id="send-hint">Send this code back to the person who gave you this questionnaire.</p>
    <div class="actions">
      <button id="copy" class="primary" type="button">Copy the code</button>
      <a id="mail" href="#">Send it by e-mail</a>
      <button id="change" class="secondary" type="button">Change an answer</button>
    </div>
    <p id="copied" class="hint" role="status"></p>
  </section>
</main>
<script id="questionnaire-data" type="application/json">/*QUESTIONNAIRE*/</script>
<script>
"use strict";
(function () {
  const data = JSON.parse(document.getElementById("questionnaire-data").textContent);
  const alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  const count = data.questions.M.length;
  const state = { first: "", last: "", sex: "", answers: [], current: 0 };
  const $ = (id) => document.getElementById(id);

  if (data.owner) $("send-hint").textContent = "Send this code back to " + data.owner + ".";

  // The form's rule: letters only, 15 at most, a capital and small letters.
  function formName(text) {
    const letters = text.replace(/[^A-Za-z]/g, "").slice(0, 15).toLowerCase();
    return letters ? letters[0].toUpperCase() + letters.slice(1) : "";
  }
  for (const id of ["first", "last"]) {
    $(id).addEventListener("input", (event) => {
      const field = event.target;
      const kept = field.value.replace(/[^A-Za-z]/g, "").slice(0, 15);
      if (kept !== field.value) field.value = kept;
    });
  }

  function filled(text) {
    return text.replace(/\u0001/g, state.first).replace(/\u0002/g, state.last)
               .replace(/\u0003/g, state.first.toUpperCase()).replace(/\u0004/g, state.last.toUpperCase());
  }

  function show(section) {
    for (const id of ["start", "question", "done"]) $(id).hidden = id !== section;
  }

  function showQuestion(index, focusAnswer) {
    state.current = index;
    const question = data.questions[state.sex][index];
    $("progress").textContent = "Question " + (index + 1) + " of " + count;
    $("question-text").textContent = filled(question.prompt);
    const list = $("answers");
    list.textContent = "";
    question.answers.forEach((text, a) => {
      const item = document.createElement("li");
      const button = document.createElement("button");
      button.type = "button";
      button.className = "answer";
      button.textContent = filled(text);
      button.setAttribute("aria-pressed", state.answers[index] === a + 1 ? "true" : "false");
      button.addEventListener("click", () => choose(a + 1));
      button.addEventListener("keydown", (event) => moveFocus(event, a));
      item.appendChild(button);
      list.appendChild(item);
    });
    show("question");
    const chosen = state.answers[index];
    if (focusAnswer && chosen) list.children[chosen - 1].firstChild.focus();
    else $("question-text").focus();
  }

  // Up and Down move between the answers; Enter or Space choose.
  function moveFocus(event, a) {
    let next = -1;
    if (event.key === "ArrowDown") next = (a + 1) % 4;
    if (event.key === "ArrowUp") next = (a + 3) % 4;
    if (next < 0) return;
    event.preventDefault();
    $("answers").children[next].firstChild.focus();
  }

  function choose(answer) {
    state.answers[state.current] = answer;
    if (state.current + 1 < count) showQuestion(state.current + 1, false);
    else finish();
  }

  $("back").addEventListener("click", () => {
    if (state.current === 0) {
      show("start");
      $("start-title").focus();
    } else {
      showQuestion(state.current - 1, true);
    }
  });
  $("change").addEventListener("click", () => showQuestion(count - 1, true));

  $("person").addEventListener("submit", (event) => {
    event.preventDefault();
    const first = formName($("first").value);
    const last = formName($("last").value);
    const sex = document.querySelector("input[name=sex]:checked");
    let problem = "";
    if (!first) problem = "Please type your first name (letters A to Z).";
    else if (!last) problem = "Please type your last name (letters A to Z).";
    else if (!sex) problem = "Please choose male or female.";
    $("person-error").textContent = problem;
    if (problem) return;
    $("first").value = first;
    $("last").value = last;
    state.first = first;
    state.last = last;
    state.sex = sex.value;
    showQuestion(0, true);
  });

  // 2 bits format, 1 bit sex, 24 x 2 bits answers, 14 bits fingerprint, then
  // the CRC-15 (polynomial 0x4599) of those 65 bits.
  function answerCode() {
    const bits = [];
    const put = (value, width) => { for (let i = width - 1; i >= 0; i--) bits.push((value >> i) & 1); };
    put(0, 2);
    put(state.sex === "F" ? 1 : 0, 1);
    for (let q = 0; q < 24; q++) put(q < count ? state.answers[q] - 1 : 0, 2);
    put(data.fingerprint & 0x3fff, 14);
    let crc = 0;
    for (const bit of bits) {
      const top = ((crc >> 14) & 1) !== bit;
      crc = (crc << 1) & 0x7fff;
      if (top) crc ^= 0x4599;
    }
    put(crc, 15);
    let code = "";
    for (let s = 0; s < 16; s++) {
      let value = 0;
      for (let i = 0; i < 5; i++) value = (value << 1) | bits[s * 5 + i];
      if (s > 0 && s % 4 === 0) code += "-";
      code += alphabet[value];
    }
    return code;
  }

  function finish() {
    const code = answerCode();
    $("code").textContent = code;
    const name = state.first + " " + state.last;
    const subject = "PIMO answers of " + name;
    const body = "Name: " + name + "\nSex: " + state.sex + "\nAnswer code: " + code + "\n";
    $("mail").href = "mailto:" + encodeURIComponent(data.replyTo).replace(/%40/g, "@") + "?subject=" + encodeURIComponent(subject) +
                     "&body=" + encodeURIComponent(body);
    $("copied").textContent = "";
    show("done");
    $("done-title").focus();
  }

  $("copy").addEventListener("click", () => {
    const code = $("code").textContent;
    const done = () => { $("copied").textContent = "The code is copied."; };
    const byHand = () => {
      const range = document.createRange();
      range.selectNodeContents($("code"));
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      $("copied").textContent = document.execCommand && document.execCommand("copy")
        ? "The code is copied." : "The code is selected: copy it with your device's copy command.";
    };
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(code).then(done, byHand);
    else byHand();
  });
})();
</script>
</body>
</html>
)PAGE";

}  // namespace clienttool

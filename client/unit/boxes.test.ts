import { expect, test } from '@playwright/test';
import type { Button } from '../src/api/answer';
import { createBoxQueue } from '../src/ui/boxes';

type Step =
  | { show: string } // a box that only informs
  | { confirm: string } // a box whose button someone waits for
  | { press: Button }; // the user presses a button of the box on screen

const cases: { case: string; steps: Step[]; open: string | null; replies: Record<string, Button> }[] = [
  { case: 'a later box replaces an ordinary one', steps: [{ show: 'A' }, { show: 'B' }], open: 'B', replies: {} },
  { case: 'an ordinary box closes with its button', steps: [{ show: 'A' }, { press: 'OK' }], open: null, replies: {} },
  { case: 'a confirmation replaces an ordinary box', steps: [{ show: 'A' }, { confirm: 'C' }], open: 'C', replies: {} },
  { case: 'a later box waits behind an open confirmation', steps: [{ confirm: 'C' }, { show: 'A' }], open: 'C', replies: {} },
  {
    case: 'the box that waited comes up once the confirmation is answered',
    steps: [{ confirm: 'C' }, { show: 'A' }, { press: 'No' }],
    open: 'A',
    replies: { C: 'No' },
  },
  {
    case: 'boxes that waited replace each other as usual',
    steps: [{ confirm: 'C' }, { show: 'A' }, { show: 'B' }, { press: 'Yes' }],
    open: 'B',
    replies: { C: 'Yes' },
  },
  {
    case: 'confirmations are answered one after the other',
    steps: [{ confirm: 'C' }, { confirm: 'D' }, { press: 'Yes' }, { press: 'No' }],
    open: null,
    replies: { C: 'Yes', D: 'No' },
  },
  {
    case: 'a confirmation that waited holds back the boxes behind it',
    steps: [{ confirm: 'C' }, { confirm: 'D' }, { show: 'A' }, { press: 'OK' }],
    open: 'D',
    replies: { C: 'OK' },
  },
];

const nextTurn = () => new Promise((resolve) => setImmediate(resolve));

for (const { case: name, steps, open, replies } of cases) {
  test(`message boxes: ${name}`, async () => {
    const boxes = createBoxQueue();
    const answered: Record<string, Button> = {};
    for (const step of steps) {
      if ('show' in step) boxes.showBoxes([{ kind: 'information', text: step.show }]);
      else if ('confirm' in step) void boxes.confirm({ kind: 'confirmation', text: step.confirm }).then((button) => (answered[step.confirm] = button));
      else {
        const onScreen = boxes.shown.get();
        expect(onScreen, `a box to press ${step.press} on`).not.toBeNull();
        boxes.answer(onScreen!, step.press);
      }
    }
    await nextTurn();
    expect(boxes.shown.get()?.message.text ?? null).toBe(open);
    expect(answered).toEqual(replies);
  });
}

test('message boxes: the boxes of one answer end with the last on screen', () => {
  const boxes = createBoxQueue();
  boxes.showBoxes(['A', 'B', 'C'].map((text) => ({ kind: 'warning', text })));
  expect(boxes.shown.get()?.message.text).toBe('C');
});

test('message boxes: a press on a box no longer on screen changes nothing', async () => {
  const boxes = createBoxQueue();
  let answered: Button | null = null;
  void boxes.confirm({ kind: 'confirmation', text: 'C' }).then((button) => (answered = button));
  const question = boxes.shown.get()!;
  boxes.answer(question, 'Yes');
  boxes.showBoxes([{ kind: 'information', text: 'A' }]);
  boxes.answer(question, 'No');
  await nextTurn();
  expect(boxes.shown.get()?.message.text).toBe('A');
  expect(answered).toBe('Yes');
});

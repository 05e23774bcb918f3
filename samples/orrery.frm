                     ORRERY MAGAZINE - SUBSCRIPTION ORDER FORM

  Print this form, fill it in and mail it with your check or money order to:

      Halvard Media, Inc.
      Orrery Subscriptions
      P.O. Box 4417
      Fairmont, MN 56031

  Name ......................................................................
  Street .....................................................................
  City/Town/Village ..........................  State/Province ................
  Zip/Postal Code ................  Country ...................................

  Please mark one:

    [ ] USA            1 year  $30.00      [ ] USA            2 years  $50.00
    [ ] Canada/Mexico  1 year  $50.00      [ ] Canada/Mexico  2 years  $90.00
    [ ] Elsewhere      1 year $100.00      [ ] Elsewhere      2 years $185.00
        (Elsewhere is sent by First Class Mail)

  Make checks payable to Halvard Media, Inc. in US funds drawn on a US bank.
  Please allow 45 - 60 days for receipt of your first issue.
